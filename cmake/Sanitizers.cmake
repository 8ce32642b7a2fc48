# Checks of the build itself, included from the top-level CMakeLists.txt before any target.
#
# KORVANT_SANITIZE=ON builds everything (the programs, the data generators run during the
# build, the tests) with AddressSanitizer and UndefinedBehaviorSanitizer; any undefined
# behaviour stops the program, so a test that meets one fails:
#   cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANT_SANITIZE=ON
#   cmake --build build-asan && ctest --test-dir build-asan --output-on-failure
option(KORVANT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(KORVANT_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "KORVANT_SANITIZE needs GCC or Clang, not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(KORVANT_SANITIZE_FLAGS
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${KORVANT_SANITIZE_FLAGS})
  add_link_options(${KORVANT_SANITIZE_FLAGS})
  # GCC's null, alignment and nonnull checks turn off -fdelete-null-pointer-checks, and with
  # it the constant value of "function != nullptr": the compile-time check of the absorption
  # table's functions (matrix/CorrectionModels.h) is left to the ordinary build.
  add_compile_definitions(KORVANT_SANITIZED)
endif()

# compile_commands.json in every build folder, for clang-tidy (tools/tidy-changed.sh).
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
