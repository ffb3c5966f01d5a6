// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/unicode_text.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace orvane::unicode {
namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace

std::string lowercased(std::string_view text) {
    // The root locale keeps the mapping independent of the user's locale settings.
    return toUtf8(fromUtf8(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    return toUtf8(fromUtf8(text).toUpper(icu::Locale::getRoot()));
}

std::string composed(std::string_view text) {
    // On any normalizer failure the input is returned unchanged, so callers still get text to
    // compare.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString result = nfc->normalize(fromUtf8(text), status);
    return U_SUCCESS(status) ? toUtf8(result) : std::string(text);
}

bool isSingleCharacter(std::string_view text) {
    const icu::UnicodeString string = fromUtf8(text);
    // Empty text is never a single character.
    if (string.isEmpty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // A failure to create the iterator also counts as not a single character.
    if (U_FAILURE(status))
        return false;
    characters->setText(string);
    characters->first();
    // After first(), next() returns the end of the first grapheme cluster, which equals the length
    // only when there is one cluster. For example, "e" plus a combining acute is two UTF-16 units,
    // and next() returns 2, which matches the length.
    return characters->next() == string.length();
}

} // namespace orvane::unicode
