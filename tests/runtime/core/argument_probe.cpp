// A stand-in for an external program: writes its pid and its arguments, each ended by a
// zero byte, to the file named by QX_PROBE_OUTPUT (a pipe the test reads).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* output = std::getenv("QX_PROBE_OUTPUT");
  if (output == nullptr) return 2;
  std::FILE* file = std::fopen(output, "w");
  if (file == nullptr) return 3;
  std::fprintf(file, "%d", static_cast<int>(getpid()));
  std::fputc('\0', file);
  for (int i = 1; i < argc; ++i) {
    std::fputs(argv[i], file);
    std::fputc('\0', file);
  }
  return std::fclose(file) == 0 ? 0 : 4;
}
