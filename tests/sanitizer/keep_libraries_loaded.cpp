// Preloaded into every test process of the sanitizer configuration: libraries stay
// loaded until the process ends. The GL driver and its loaders unload themselves at
// exit, and LeakSanitizer, which looks only afterwards, would then see their data as
// leaked and could not name the library that made it.
extern "C" int dlclose(void *)
{
    return 0;
}
