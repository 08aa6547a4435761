#include "dispatch/BegunPages.h"

#include "dispatch/PageRecordJson.h"
#include "platform/FileLock.h"
#include "platform/PlainFile.h"
#include "platform/StandardFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

const QString MarkSuffix = QStringLiteral(".jsonl");
const QString LockSuffix = QStringLiteral(".lock");

QString lockPathOf(const QString& markPath) {
    return markPath.left(markPath.size() - MarkSuffix.size()) + LockSuffix;
}

} // namespace

BegunPages::BegunPages(QString folder) : m_folder(std::move(folder)) {}

BegunPages::~BegunPages() {
    finish();
}

bool BegunPages::begin(const PageAttempt& attempt) {
    finish();
    if (!StandardFolders::ensureFolder(m_folder))
        return false;
    const QString base =
        QDir(m_folder).filePath(QString::number(QCoreApplication::applicationPid()));
    auto lock = std::make_unique<FileLock>(base + LockSuffix);
    if (!lock->lock(0))
        return false;
    PageAttempt interrupted = attempt;
    interrupted.outcome = PageAttempt::Outcome::Interrupted;
    interrupted.detail = QStringLiteral("the program ended before the page did");
    const QString markPath = base + MarkSuffix;
    if (!PlainFile::writeAfresh(markPath, PageRecordJson::toLine(interrupted)).isEmpty()) {
        QFile::remove(lock->path());
        return false;
    }
    m_markPath = markPath;
    m_held = std::move(lock);
    return true;
}

void BegunPages::finish() {
    if (!m_markPath.isEmpty())
        QFile::remove(m_markPath);
    m_markPath.clear();
    // The lock goes with its mark: removed while still held, so a copy
    // looking at the marks meanwhile finds no mark to take.
    if (m_held) {
        QFile::remove(m_held->path());
        m_held.reset();
    }
}

QList<PageAttempt> BegunPages::takeInterrupted() {
    QList<PageAttempt> interrupted;
    const QDir folder(m_folder);
    const QStringList marks = folder.entryList({QLatin1Char('*') + MarkSuffix}, QDir::Files);
    for (const QString& name : marks) {
        const QString markPath = folder.filePath(name);
        if (markPath == m_markPath)
            continue; // this copy's own page, still running
        FileLock lock(lockPathOf(markPath));
        if (!lock.lock(0))
            continue; // a page another copy is sending now
        QFile mark(markPath);
        if (mark.open(QIODevice::ReadOnly)) {
            if (std::optional<PageAttempt> attempt =
                    PageRecordJson::fromLine(mark.readAll().trimmed()))
                interrupted.append(*attempt);
            mark.close();
        }
        QFile::remove(markPath);
        lock.unlock();
        QFile::remove(lockPathOf(markPath));
    }
    std::sort(interrupted.begin(), interrupted.end(),
              [](const PageAttempt& a, const PageAttempt& b) { return a.began < b.began; });
    return interrupted;
}
