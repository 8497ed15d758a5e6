/* Starts a program and reports when its first window maps on the X display in DISPLAY, and when
 * that window first shows a picture.
 *
 *   window-map-time PID_FILE COMMAND [ARGUMENT...]
 *
 * Writes the program's process id to PID_FILE as soon as it is started, then prints
 * "map_ms <milliseconds from exec to the first MapNotify of a window larger than 1x1>" (or
 * "map_ms none" if the program ends first) and "picture_ms <milliseconds from exec until the
 * window's middle row first holds a pixel that is not black>" (or "picture_ms none" after ten
 * seconds), then waits for the program and exits with its status. The root window is watched
 * for MapNotify before the program starts, so no map is missed; without a window manager a
 * top-level window is a child of the root. The middle row is read every 2 ms, one row at a
 * time, so looking costs the server little.
 *
 * A helper of bench/title-cost; built there with cc and -lX11. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* A BadWindow from a window that went between its map and our question is no reason to end. */
static int IgnoreErrors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

static int Larger1x1(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 0;
  return attributes.width > 1 && attributes.height > 1;
}

/* Whether the window's middle row holds a pixel that is not black. */
static int ShowsPicture(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 0;
  XImage* row = XGetImage(display, window, 0, attributes.height / 2, attributes.width, 1,
                          AllPlanes, ZPixmap);
  if (!row) return 0;
  const unsigned long rgb = row->red_mask | row->green_mask | row->blue_mask;
  int shown = 0;
  for (int x = 0; x < attributes.width && !shown; ++x) shown = (XGetPixel(row, x, 0) & rgb) != 0;
  XDestroyImage(row);
  return shown;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s PID_FILE COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "window-map-time: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t child = fork();
  if (child < 0) {
    perror("window-map-time: fork");
    return 2;
  }
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[2], argv + 2);
    perror("window-map-time: exec");
    _exit(127);
  }
  FILE* pidFile = fopen(argv[1], "w");
  if (pidFile) {
    fprintf(pidFile, "%d\n", (int)child);
    fclose(pidFile);
  }

  int status = 0;
  int ended = 0;
  int mapped = 0;
  Window window = 0;
  while (!mapped && !ended) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && Larger1x1(display, event.xmap.window)) {
        printf("map_ms %.1f\n", NowMs() - start);
        mapped = 1;
        window = event.xmap.window;
        break;
      }
    }
    if (mapped) break;
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = 1;
      break;
    }
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 5);
  }
  if (!mapped) printf("map_ms none\n");
  int pictured = 0;
  while (mapped && !ended && !pictured && NowMs() - start < 10000) {
    if (ShowsPicture(display, window)) {
      printf("picture_ms %.1f\n", NowMs() - start);
      pictured = 1;
      break;
    }
    if (waitpid(child, &status, WNOHANG) == child) ended = 1;
    struct timespec pause = {0, 2000000};
    nanosleep(&pause, NULL);
  }
  if (!pictured) printf("picture_ms none\n");
  fflush(stdout);
  XCloseDisplay(display);

  if (!ended) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
