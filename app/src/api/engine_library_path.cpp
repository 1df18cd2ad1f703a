/*
 * Chooses the path the engine library is loaded from. The overload without parameters gathers the
 * environment's folder and the running program's folder, and the other one picks between them and
 * notes a failed first try.
 */
#include "kiv/app/api/engine_library_path.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace kiv {
namespace {

std::optional<QString> environmentFolder() {
  // A variable set to nothing still counts as named, so the fallback then carries a note.
  if (!qEnvironmentVariableIsSet("ENGINE_LIB_DIR")) return std::nullopt;
  return qEnvironmentVariable("ENGINE_LIB_DIR");
}

QString runningProgramFolder() {
  std::error_code error;
  // The link names the real executable, even when the program was started through a symlink.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return QString::fromStdString(program.parent_path().string());
}

}  // namespace

QString engineLibraryFileName() {
  return QStringLiteral("libkiv_core.so");
}

EngineLibraryPath locateEngineLibrary(const std::optional<QString>& developmentFolder,
                                      const QString& programFolder) {
  const QString besideProgram = QDir(programFolder).absoluteFilePath(engineLibraryFileName());
  if (!developmentFolder) return {QDir::cleanPath(besideProgram), {}};
  // A relative folder would be resolved against the working directory, which is never searched.
  const QString tried = QDir::isAbsolutePath(*developmentFolder)
                            ? QDir::cleanPath(QDir(*developmentFolder).filePath(engineLibraryFileName()))
                            : *developmentFolder + QLatin1Char('/') + engineLibraryFileName();
  if (QDir::isAbsolutePath(*developmentFolder) && QFileInfo(tried).isFile()) return {tried, {}};
  // With /opt/dev lacking the file and the program in /usr/bin, the path is
  // /usr/bin/libkiv_core.so and the note names /opt/dev/libkiv_core.so.
  return {QDir::cleanPath(besideProgram),
          QStringLiteral("(after trying ") + tried + QStringLiteral(" but it does not exist)")};
}

EngineLibraryPath locateEngineLibrary() {
  return locateEngineLibrary(environmentFolder(), runningProgramFolder());
}

}  // namespace kiv
