/*
 * Puts a layer between SQLite and the default VFS that refuses a write which would make a folder's
 * files outgrow a set size. LimitFolder registers the layer and notes the folder's limit; Open
 * looks the limit up and keeps a copy of it with the file. SQLite then calls through kMethods,
 * which hands the calls on to the real file; Write measures the folder first, and Close also frees
 * the folder's name. The table of limits is shared between threads under one mutex.
 */
#include "learning/stores/sqlite/SqliteDiskLimit.hpp"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace learning::sqlite_disk {
namespace {

constexpr const char* kName = "fc-limited-disk";

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
// Guarded by Mutex(): a file can be opened on another thread, such as the checkpoint thread's,
// while a limit is being set.
std::map<std::string, std::int64_t>& Limits() {
    static std::map<std::string, std::int64_t> limits;
    return limits;
}

// What the folder's files take now, as a disk would count them.
std::int64_t FolderBytes(const std::string& folder) {
    namespace fs = std::filesystem;
    std::int64_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // The length test comes first because a name shorter than four characters would make
        // size() - 4 wrap round.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, "-shm") == 0) continue;
        if (e.is_regular_file(ec)) total += static_cast<std::int64_t>(e.file_size(ec));
    }
    return total;
}

// The layer's file: its own header, then the real file's structure.
struct File {
    // Must stay first: SQLite holds a pointer to this member, and the methods cast it back to
    // File.
    sqlite3_file base;
    sqlite3_file* real;
    std::string* folder;  // owned
    std::int64_t limit;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int Close(sqlite3_file* f) {
    File* file = reinterpret_cast<File*>(f);
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    delete file->folder;
    file->folder = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}
int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    File* file = reinterpret_cast<File*>(f);
    sqlite3_int64 size = 0;
    if (file->real->pMethods->xFileSize(file->real, &size) != SQLITE_OK) size = 0;
    const sqlite3_int64 end = offset + amount;
    // Only growth counts, so overwriting bytes the file already has passes even in a full folder.
    // With a limit of 1000, a folder of 900 and this file at 400, 200 bytes at offset 350 end at
    // 550: growth 150, total 1050, refused. The same write at offset 250 grows it by 50 and
    // passes.
    if (end > size && FolderBytes(*file->folder) + (end - size) > file->limit) return SQLITE_FULL;
    return file->real->pMethods->xWrite(file->real, buf, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
}

// The order is fixed by SQLite's structure. The leading 3 is its version, which tells SQLite that
// the shared memory methods, needed for WAL, and the fetch methods are there.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

sqlite3_vfs* Underlying() {
    static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    return real;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    std::memset(file, 0, sizeof(File));
    // The real file's structure lies right behind this one, in the room that Registered() adds to
    // szOsFile.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = Underlying()->xOpen(Underlying(), name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    std::error_code ec;
    std::string folder =
        name ? std::filesystem::weakly_canonical(std::filesystem::path(name).parent_path(), ec).string()
             : std::string();
    {
        std::lock_guard<std::mutex> lock(Mutex());
        auto it = Limits().find(folder);
        file->limit = it == Limits().end() ? INT64_MAX : it->second;
    }
    // Made only once the real open has succeeded: until base.pMethods is set SQLite does not call
    // Close, which is what frees it.
    file->folder = new std::string(std::move(folder));
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

sqlite3_vfs* Registered() {
    static sqlite3_vfs* vfs = [] {
        static sqlite3_vfs v = *Underlying();
        v.szOsFile = static_cast<int>(sizeof(File)) + Underlying()->szOsFile;
        v.zName = kName;
        v.pNext = nullptr;
        v.xOpen = Open;
        // The 0 keeps the layer from becoming the default, so connections that do not ask for it
        // by name go on using the real disk.
        sqlite3_vfs_register(&v, 0);
        return &v;
    }();
    return vfs;
}

}  // namespace

const char* LimitFolder(const std::string& folder, std::int64_t maxBytes) {
    Registered();
    std::lock_guard<std::mutex> lock(Mutex());
    std::error_code ec;
    // Open brings a file's folder to the same canonical form, so a relative path or a symbolic
    // link still finds its limit.
    Limits()[std::filesystem::weakly_canonical(folder, ec).string()] = maxBytes;
    return kName;
}

}  // namespace learning::sqlite_disk
