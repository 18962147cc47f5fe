#pragma once
// The texts and colours of the repository screens, free of any layout.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/api/records.h"
#include "ui/toolkit/color.h"

namespace zelmora::ui::page {

// A file size for the file list: bytes below 1024, else KB with one decimal
// (no larger unit).
std::string formatSize(int64_t bytes);

// "    %dKB": the size line of a repository card.
std::string repoSizeText(int64_t sizeKB);

// The first 7 bytes of a commit hash, never splitting a character.
std::string shortHash(std::string_view sha);

// The author and, when the commit carries a time, " • " and its UTC minute.
std::string commitMeta(const api::Commit& c);

// Closed red, merged purple, anything else (open included) green.
toolkit::Color prStatusColor(std::string_view status);

// The debug name of a repository tab; "files" for anything out of range.
const char* repoTabName(int tab);

}  // namespace zelmora::ui::page
