#pragma once

#include <filesystem>
#include <optional>

// Where the engine keeps its files between runs: the folder ".kiv" inside the first of the
// environment variables LOCALAPPDATA, APPDATA, HOME that is set and not empty. With none of them
// set it lies in a private folder of the temporary folder ("kiv-<uid>", mode 0700, owned by the
// user, never a link; when another user holds that name, "kiv-<uid>-1" and on), so another user of
// the machine can neither plant nor read the engine's files, nor leave it without a folder.
namespace kiv::storage {

// The data folder, created with its missing parents; nothing when it cannot be made.
std::optional<std::filesystem::path> data_folder();

// A file of the data folder; nothing when the folder cannot be made.
std::optional<std::filesystem::path> data_file(const std::filesystem::path& name);

}  // namespace kiv::storage
