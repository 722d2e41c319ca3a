// Orvel Calculator: starts the presenter and the application.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("Orvel Calculator v2.0: the application is not built yet.");
  return 0;
}
