#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A temporary home for one test: LOCALAPPDATA, APPDATA and HOME point at three folders of their
// own inside it, so tests running side by side never share a data folder.
class TestDataFolder {
 public:
  TestDataFolder() {
    qputenv("LOCALAPPDATA", QFile::encodeName(folder(QStringLiteral("local"))));
    qputenv("APPDATA", QFile::encodeName(folder(QStringLiteral("roaming"))));
    qputenv("HOME", QFile::encodeName(folder(QStringLiteral("home"))));
  }

  QString root() const { return m_root.path(); }
  // The data folder the application uses while LOCALAPPDATA is set.
  QString dataFolder() const { return m_root.filePath(QStringLiteral("local/.kiv")); }
  QString dataFile(const QString& name) const { return dataFolder() + QLatin1Char('/') + name; }

  QString folder(const QString& name) const {
    const QString path = m_root.filePath(name);
    QDir().mkpath(path);
    return path;
  }

 private:
  QTemporaryDir m_root;
};

inline QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// Names in the folder of path that end with the writer's temporary suffix.
inline QStringList leftoverTempFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.kivtmp")}, QDir::Files | QDir::Hidden);
}
