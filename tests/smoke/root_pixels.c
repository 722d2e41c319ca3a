/* Prints the colours the screen shows at the points given (X Y [X Y ...]): one RRGGBB in
 * hex per point and line, read from the root window of $DISPLAY. A display test's pixel
 * check, quick enough to run in a poll. Exit 1 when the display or a point cannot be
 * read. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 != 1) {
    fprintf(stderr, "usage: root_pixels X Y [X Y ...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  int status = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const int x = atoi(argv[i]), y = atoi(argv[i + 1]);
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
      status = 1;
      printf("-\n");
      continue;
    }
    printf("%06lx\n", XGetPixel(image, 0, 0) & 0xFFFFFFul);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return status;
}
