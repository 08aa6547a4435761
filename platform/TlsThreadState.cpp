#include "platform/TlsThreadState.h"

#include <dlfcn.h>

void releaseTlsThreadState() {
    // Only the library Qt already loaded, never a fresh copy of it.
    void* library = dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    using ThreadStop = void (*)();
    if (void* symbol = dlsym(library, "OPENSSL_thread_stop"))
        reinterpret_cast<ThreadStop>(symbol)();
    dlclose(library);
}
