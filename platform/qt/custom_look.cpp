/*
 * Finds a custom look file, registers it as a Qt resource and applies the style sheet it holds to
 * the application. Directories are tried in the order given and the first usable file wins. The
 * remembered path in loadedFile() ties loading to unloading: while it is set, another load does
 * nothing, and unloading uses it to release the resource.
 */
#include "platform/qt/custom_look.h"

#include "platform/desktop_places.h"

#include <QApplication>
#include <QDir>
#include <QResource>

namespace quor::platform::qt {
namespace {

// The registered file, so that it can be unregistered again.
QString& loadedFile() {
    static QString path;
    return path;
}

} // namespace

QString systemDirectory() {
    return QFile::decodeName(DesktopPlaces::fromEnvironment().systemDirectory().c_str());
}

QStringList customLookSearchPath() {
    return {QCoreApplication::applicationDirPath(), systemDirectory()};
}

QStringList filesIgnoringCase(const QString& directory, const QString& name) {
    const QDir dir(directory);
    if (directory.isEmpty() || name.isEmpty() || !dir.exists()) {
        return {};
    }
    // An exact spelling wins alone; otherwise the matches come sorted by name, so the first one
    // does not depend on the order of the file system.
    if (QFileInfo(dir.filePath(name)).isFile()) {
        return {dir.filePath(name)};
    }
    QStringList found;
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            found << dir.filePath(entry);
        }
    }
    return found;
}

std::optional<QString> findFileIgnoringCase(const QString& directory, const QString& name) {
    const QStringList found = filesIgnoringCase(directory, name);
    if (found.isEmpty()) {
        return std::nullopt;
    }
    return found.first();
}

bool loadCustomLook(const QStringList& directories) {
    if (!loadedFile().isEmpty()) {
        return true;
    }
    for (const QString& directory : directories) {
        const std::optional<QString> file =
            findFileIgnoringCase(directory, QString::fromLatin1(kCustomLookFileName));
        // Registration has to come first, because the style sheet is opened through the resource
        // system.
        if (!file || !QResource::registerResource(*file)) {
            continue;
        }
        QFile sheet(QString::fromLatin1(kCustomLookStyleSheetPath));
        if (!sheet.open(QIODevice::ReadOnly)) {
            // A valid resource file that is not ours: leave it unregistered.
            QResource::unregisterResource(*file);
            continue;
        }
        loadedFile() = *file;
        // Without a QApplication the look still counts as loaded, but no sheet is applied.
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            app->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        }
        return true;
    }
    return false;
}

void unloadCustomLook() {
    if (loadedFile().isEmpty()) {
        return;
    }
    // The sheet is cleared while the resource is still registered, as it may refer to pictures
    // inside it.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setStyleSheet(QString());
    }
    QResource::unregisterResource(loadedFile());
    loadedFile().clear();
}

} // namespace quor::platform::qt
