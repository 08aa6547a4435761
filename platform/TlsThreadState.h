#pragma once

// Frees what the system's TLS library (loaded by Qt Network for a secure
// connection or a certificate) keeps for the calling thread, its error
// queue above all. The library frees it by itself when the thread has
// ended, but that comes after QThread::wait() has returned: a process that
// ends right then may clean the library up first and lose that state. A
// thread that used TLS calls this as its last work. Nothing happens when the
// library was never loaded; a later use in the thread starts afresh.
void releaseTlsThreadState();
