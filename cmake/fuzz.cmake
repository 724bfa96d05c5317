# Fuzz build: every library and the targets in tests/fuzz/ are built with
# clang's coverage instrumentation for libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Undefined behaviour aborts, so the fuzzer
# reports it as a crash. Used by scripts/fuzz in a build folder of its own.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "NIGHTDIAL_FUZZ needs clang (libFuzzer): configure with "
                      "-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()
if(NIGHTDIAL_SANITIZE)
  message(FATAL_ERROR "NIGHTDIAL_FUZZ brings its own sanitizers; leave NIGHTDIAL_SANITIZE off")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
