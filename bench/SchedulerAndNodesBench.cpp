#include <benchmark/benchmark.h>
int placeholder;
