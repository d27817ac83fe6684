# The project's compiler flags as INTERFACE targets, so that no flag is set for the whole tree:
# charpic_warnings for every file of ours, charpic_instrument for the sanitizers and fuzzing
# coverage of a test build, and charpic_flags for both. Each layer library links charpic_flags
# PUBLIC, so a program, test or benchmark built on a layer is compiled and linked alike; a tool
# that runs during the build links charpic_warnings alone.
option(CHARPIC_WERROR "Treat compiler warnings as errors (CI does)" OFF)
set(CHARPIC_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")

add_library(charpic_warnings INTERFACE)
# -Wno-missing-field-initializers: GCC 12 warns about members left to their default
# initialisers even in designated initialisers, which is how definition tables are written.
# Clang's -Wconversion takes in -Wsign-conversion, which GCC's does not: the same warnings in
# both compilers (clang builds the fuzz targets and the web page).
target_compile_options(charpic_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-missing-field-initializers
  $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>
  $<$<BOOL:${CHARPIC_WERROR}>:-Werror>)

add_library(charpic_instrument INTERFACE)
if(CHARPIC_SANITIZE)
  target_compile_options(charpic_instrument INTERFACE
    -fsanitize=${CHARPIC_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(charpic_instrument INTERFACE -fsanitize=${CHARPIC_SANITIZE})
endif()
if(CHARPIC_FUZZ)
  # Coverage for libFuzzer in everything a fuzz target links.
  target_compile_options(charpic_instrument INTERFACE -fsanitize=fuzzer-no-link)
endif()

add_library(charpic_flags INTERFACE)
target_link_libraries(charpic_flags INTERFACE charpic_warnings charpic_instrument)
