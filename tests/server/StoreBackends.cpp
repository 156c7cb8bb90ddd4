#include "server/StoreBackends.hpp"

#include "server/ServerProcess.hpp"
#include "server/store/SqliteStore.hpp"

namespace servertest {

namespace {

class SqliteBackend : public Backend {
  public:
    std::unique_ptr<server::Store> Open() override {
        return std::make_unique<server::SqliteStore>(dir_.Path() + "/store.sqlite");
    }

  private:
    TempDir dir_;
};

}  // namespace

std::unique_ptr<Backend> MakeBackend(const std::string& name) {
    if (name == "sqlite") return std::make_unique<SqliteBackend>();
    return nullptr;
}

}  // namespace servertest
