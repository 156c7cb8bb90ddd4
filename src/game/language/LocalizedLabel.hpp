#pragma once
// A label whose text comes from a key: it shows the text in the current language and follows the
// language when it changes (a language button on the same screen re-captions everything at once).
#include <optional>
#include <string>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"
#include "language/Texts.hpp"

namespace language {

class LocalizedLabel : public host::Component {
  public:
    /// Shows `key` (with `args`) on `label`; with `count`, its plural form (PluralText).
    void Set(host::Ref<host::Label> label, std::string key, TextArgs args = {},
             std::optional<std::int64_t> count = std::nullopt);
    const std::string& Key() const { return key_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Refresh();

    host::Ref<host::Label> label_;
    std::string key_;
    TextArgs args_;
    std::optional<std::int64_t> count_;
    std::uint64_t shown_ = 0;  // the language generation the label's text is from
};

/// Makes `label` show `key` in the current language from now on (a LocalizedLabel on its object);
/// returns that component, to change the key or its arguments later.
LocalizedLabel& Localize(host::Label& label, std::string key, TextArgs args = {});

}  // namespace language
