/* What the X server spends on one put of the picture from a shared-memory image: 960 rows cut
 * to a 1280-wide picture in a 1920x1080 window, against the same rows across the whole window.
 * The server's CPU (utime+stime from /proc) over 3000 puts, each waited for.
 *
 *   cc -O2 -o shm-put-rows bench/shm_put_rows.c -lX11 -lXext
 *   Xvfb :81 -screen 0 1920x1080x24 & DISPLAY=:81 ./shm-put-rows $!
 *
 * On this machine: 0.12 ms for the picture's width, 0.15 ms for whole rows. */
#define _POSIX_C_SOURCE 200809L
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

static long CpuTicks(int pid) {
  char path[64], text[2048];
  snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  const size_t n = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  text[n] = 0;
  char* field = strrchr(text, ')');
  if (!field) return 0;
  long values[15] = {0};
  int i = 0;
  for (char* t = strtok(field + 2, " "); t && i < 15; t = strtok(NULL, " ")) values[i++] = atol(t);
  return values[11] + values[12];
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s X_SERVER_PID\n", argv[0]);
    return 2;
  }
  const int server = atoi(argv[1]);
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  const int w = 1920, h = 1080, puts = 3000;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, w, h, 0, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);
  XShmSegmentInfo info;
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, 0), 24, ZPixmap, NULL, &info, w, h);
  info.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * h, IPC_CREAT | 0600);
  info.shmaddr = image->data = shmat(info.shmid, 0, 0);
  info.readOnly = False;
  XShmAttach(display, &info);
  shmctl(info.shmid, IPC_RMID, 0);
  memset(image->data, 0x55, (size_t)image->bytes_per_line * h);
  GC gc = XCreateGC(display, window, 0, 0);
  const double hz = (double)sysconf(_SC_CLK_TCK);
  for (int whole = 0; whole < 2; ++whole) {
    const long before = CpuTicks(server);
    for (int i = 0; i < puts; ++i) {
      if (whole)
        XShmPutImage(display, window, gc, image, 0, 60, 0, 60, 1920, 960, False);
      else
        XShmPutImage(display, window, gc, image, 320, 60, 320, 60, 1280, 960, False);
      XSync(display, False);
    }
    printf("%s: %.3f ms of the server a put\n", whole ? "whole rows, 1920x960" : "picture, 1280x960",
           (CpuTicks(server) - before) * 1000.0 / hz / puts);
  }
  XShmDetach(display, &info);
  shmdt(info.shmaddr);
  XCloseDisplay(display);
  return 0;
}
