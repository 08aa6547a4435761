#include "tests/support/TempFolders.h"

#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

TempFolders::TempFolders() {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const std::pair<const char*, QString> folders[] = {
        {"XDG_DATA_HOME", QStringLiteral("data")},
        {"XDG_CONFIG_HOME", QStringLiteral("config")},
        {"XDG_STATE_HOME", QStringLiteral("state")},
        {"XDG_RUNTIME_DIR", QStringLiteral("runtime")}};
    for (const auto& [name, folder] : folders) {
        m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv(name, QFile::encodeName(m_dir.filePath(folder)));
    }
    // A runtime folder must exist and be the user's alone.
    QDir().mkpath(m_dir.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    StandardFolders::ensureFolder(programFolder());
}

TempFolders::~TempFolders() {
    for (const SavedVariable& saved : m_saved) {
        if (saved.wasSet)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
}

QString TempFolders::programFolder() const {
    return StandardFolders::programFolder();
}

QString TempFolders::configFolder() const {
    return StandardFolders::configFolder();
}

QString TempFolders::stateFolder() const {
    return StandardFolders::stateFolder();
}

QString TempFolders::autostartFolder() const {
    return StandardFolders::autostartFolder();
}

void TempFolders::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

QByteArray TempFolders::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
