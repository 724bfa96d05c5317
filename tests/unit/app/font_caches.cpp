// fontconfig keeps the patterns of the fonts Pango has looked up until the
// process ends, in blocks that LeakSanitizer cannot see a pointer to. This
// program checks for leaks and draws text, so those blocks are let through;
// every other allocation is still checked. (Tearing fontconfig down at exit
// instead races with the thread in which Pango initialises it.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
