/* Preloaded into a program by tools/startup_cpu.py: at the program's first SDL_RenderPresent,
 * writes the process's CPU seconds so far (user + system, every thread) to the file named by
 * FIRST_PRESENT_FILE. The start-up to the first window frame, without what comes after it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>

static double Seconds(struct timeval t) {
    return (double)t.tv_sec + (double)t.tv_usec / 1e6;
}

void SDL_RenderPresent(void* renderer) {
    static void (*present)(void*);
    static int presented;
    if (!present) present = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    present(renderer);
    if (presented++) return;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const char* name = getenv("FIRST_PRESENT_FILE");
    FILE* file = name ? fopen(name, "w") : NULL;
    if (!file) return;
    fprintf(file, "%.6f\n", Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    fclose(file);
}
