#include "TempFolders.h"

#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

TempFolders::TempFolders()
    : m_oldData(qgetenv("XDG_DATA_HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
      m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
      m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      m_oldState(qgetenv("XDG_STATE_HOME")),
      m_hadState(qEnvironmentVariableIsSet("XDG_STATE_HOME")) {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/state")));
    StandardFolders::ensureFolder(programFolder());
}

TempFolders::~TempFolders() {
    if (m_hadData)
        qputenv("XDG_DATA_HOME", m_oldData);
    else
        qunsetenv("XDG_DATA_HOME");
    if (m_hadConfig)
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    if (m_hadState)
        qputenv("XDG_STATE_HOME", m_oldState);
    else
        qunsetenv("XDG_STATE_HOME");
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
