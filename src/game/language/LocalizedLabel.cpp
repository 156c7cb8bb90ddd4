/*
 * Keeps a label's caption in step with the current language. Set stores the key, arguments and
 * count and captions at once; after that Refresh rebuilds the text from those stored values,
 * called by the locale's change event between OnEnable and OnDisable.
 */
#include "language/LocalizedLabel.hpp"

#include "host/Locale.hpp"
#include "language/Language.hpp"

namespace language {

void LocalizedLabel::Set(host::Ref<host::Label> label, std::string key, TextArgs args,
                         std::optional<std::int64_t> count) {
    label_ = label;
    key_ = std::move(key);
    args_ = std::move(args);
    count_ = count;
    Refresh();
}

// Re-captioned on enabling and whenever the language changes while enabled:
// a screen has dozens of these, and none needs a look every frame.
void LocalizedLabel::OnEnable() {
    // Refresh comes first because a language change made while the component was disabled was not
    // heard.
    Refresh();
    host::Locale::Changed().Add(this, &LocalizedLabel::Refresh);
}
void LocalizedLabel::OnDisable() {
    host::Locale::Changed().Remove(this, &LocalizedLabel::Refresh);
}
void LocalizedLabel::OnDestroy() {
    host::Locale::Changed().Remove(this, &LocalizedLabel::Refresh);
}

void LocalizedLabel::Refresh() {
    host::Label* label = label_.Get();
    if (!label || key_.empty()) return;
    const Language language = CurrentLanguage();
    label->text = count_ ? PluralText(language, key_, *count_, args_) : Text(language, key_, args_);
    shown_ = LanguageGeneration();
}

LocalizedLabel& Localize(host::Label& label, std::string key, TextArgs args) {
    // Reusing a component already on the object keeps two of them from captioning the same label
    // with different keys.
    auto* localized = label.Object().GetComponent<LocalizedLabel>();
    if (!localized) localized = &label.Object().AddComponent<LocalizedLabel>();
    localized->Set(label, std::move(key), std::move(args));
    return *localized;
}

}  // namespace language
