// morur_bench: Google Benchmark's main, plus the child mode of the peak-memory benchmark.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace morur::bench {
int memoryRun(bool window, const std::string& report);
}

int main(int argc, char** argv) {
  // The child modes are picked before Initialize sees the arguments, so
  // ReportUnrecognizedArguments cannot reject these flags. memoryRun's result becomes the exit
  // status, where 3 tells the parent that no window opened.
  if (argc == 3 && std::strcmp(argv[1], "--memory-run") == 0) return morur::bench::memoryRun(false, argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--memory-run-window") == 0)
    return morur::bench::memoryRun(true, argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
