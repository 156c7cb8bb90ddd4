#pragma once
// The language files as the build embeds them (cmake/EmbedTexts.cmake): one table of key and text
// per language, sorted by key. Only Texts.cpp reads these.
#include <cstddef>

namespace language::detail {

struct EmbeddedText {
    const char* key;
    const char* text;
};

struct EmbeddedCatalog {
    const char* code;  ///< the file's name: "en", "fr", ...
    const EmbeddedText* texts;
    std::size_t count;
};

extern const EmbeddedCatalog kEmbeddedCatalogs[];
extern const std::size_t kEmbeddedCatalogCount;

}  // namespace language::detail
