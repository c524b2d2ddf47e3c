// Asks a program in the same X server for the clipboard every 20 ms and times each answer: an
// answer needs the program's own event loop, so the longest wait is the longest time the program
// did not take input. Runs until the process given has ended.
//   answer_probe PID     prints answers, median, 99th percentile and longest wait, in ms
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "x_atom.h"

namespace {

using Clock = std::chrono::steady_clock;

bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

// Waits for the answer to one request; false when the program ended first.
bool AwaitAnswer(xcb_connection_t* connection, pid_t pid) {
  pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const bool answer = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
      std::free(event);
      if (answer) return true;
    }
    if (!Alive(pid)) return false;
    poll(&fd, 1, 100);
  }
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: answer_probe PID\n");
    return 2;
  }
  const pid_t pid = static_cast<pid_t>(std::atoi(argv[1]));
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "answer_probe: no X server\n");
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
  const xcb_atom_t clipboard = qel::XAtom(connection, "CLIPBOARD");
  const xcb_atom_t text = qel::XAtom(connection, "UTF8_STRING");
  const xcb_atom_t property = qel::XAtom(connection, "QEL_ANSWER_PROBE");

  // Only an owner's answer counts: the server itself answers at once while nobody owns it.
  for (;;) {
    auto reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, clipboard), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    if (owned) break;
    if (!Alive(pid)) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  std::vector<double> waits;
  for (;;) {
    const Clock::time_point asked = Clock::now();
    xcb_convert_selection(connection, window, clipboard, text, property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    if (!AwaitAnswer(connection, pid)) break;
    waits.push_back(Ms(Clock::now() - asked));
    std::this_thread::sleep_until(asked + std::chrono::milliseconds(20));
  }
  xcb_disconnect(connection);
  if (waits.empty()) return 1;
  std::vector<double> sorted = waits;
  std::sort(sorted.begin(), sorted.end());
  std::printf("answers %zu  median %.1f ms  p99 %.1f ms  longest %.1f ms\n", sorted.size(),
              sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back());
  return 0;
}
