/* Loaded into the real program by a test (LD_PRELOAD): once the program
   writes, through the C library's fwrite (as its log does), bytes that hold
   the text of HM_TEST_SIGNAL_TEXT, it sends itself the signal numbered
   HM_TEST_SIGNAL, right after that write and only once. A test thus sends a
   signal at a moment the program shows only in its log, exactly: a signal
   from outside would come some time later. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef size_t (*FwriteFunction)(const void*, size_t, size_t, FILE*);

size_t fwrite(const void* _pData, size_t _uSize, size_t _uCount, FILE* _pFile)
{
    static FwriteFunction s_pNext = NULL;
    static int s_bSent = 0;
    if (!s_pNext)
        s_pNext = (FwriteFunction)dlsym(RTLD_NEXT, "fwrite");
    const size_t uWritten = s_pNext(_pData, _uSize, _uCount, _pFile);
    const char* szText = getenv("HM_TEST_SIGNAL_TEXT");
    const char* szSignal = getenv("HM_TEST_SIGNAL");
    if (!s_bSent && szText && szText[0] && szSignal && memmem(_pData, _uSize * _uCount, szText, strlen(szText)))
    {
        s_bSent = 1;
        kill(getpid(), atoi(szSignal));
    }
    return uWritten;
}
