#pragma once

#include <QString>
#include <optional>

namespace kiv {

// Where the engine library is loaded from. Always an absolute path: the working directory is
// never searched.
struct EngineLibraryPath {
  QString path;
  // Set when the development folder was named but held no library: "(after trying ... )".
  QString fallbackNote;
};

// The library file's name on this platform.
QString engineLibraryFileName();

// The library in `developmentFolder` (the value of ENGINE_LIB_DIR) when it is an absolute folder
// that holds the file, else the library beside the program in `programFolder`.
EngineLibraryPath locateEngineLibrary(const std::optional<QString>& developmentFolder,
                                      const QString& programFolder);

// locateEngineLibrary with ENGINE_LIB_DIR and the folder of the running program.
EngineLibraryPath locateEngineLibrary();

}  // namespace kiv
