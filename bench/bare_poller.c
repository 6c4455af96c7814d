/* The least a program can pay to poll the unit: every 100 ms one poll frame
 * (CmdJogPoll to unit 0, jog at rest), and everything the line sends read with
 * poll() and read() as it comes, replies counted at their ETX. No window, no
 * decoding, no library but libc: the floor the program is measured against.
 *   bare_poller DEVICE SECONDS
 * Prints the frames sent, the replies and the bytes read. */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static long long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bare_poller DEVICE SECONDS\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    struct termios t;
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        tcsetattr(fd, TCSANOW, &t);
    }
    /* STX, address 0, 31 and seven zero bytes, LRC 31, ETX. */
    static const unsigned char poll_frame[] = {0x02, 0x00, 0x31, 0, 0, 0, 0, 0, 0, 0, 0x31, 0x03};
    const long long end = now_ms() + atoll(argv[2]) * 1000;
    long long next = now_ms();
    long frames = 0, replies = 0, bytes = 0;
    for (;;) {
        const long long now = now_ms();
        if (now >= end) break;
        if (now >= next) {
            if (write(fd, poll_frame, sizeof poll_frame) == (ssize_t)sizeof poll_frame) ++frames;
            next += 100;
            continue;
        }
        struct pollfd p = {fd, POLLIN, 0};
        const int r = poll(&p, 1, (int)(next - now));
        if (r < 0 && errno != EINTR) break;
        if (r > 0 && (p.revents & POLLIN)) {
            unsigned char buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i)
                if (buf[i] == 0x03) ++replies;
            if (n > 0) bytes += n;
        }
    }
    printf("frames %ld replies %ld bytes %ld\n", frames, replies, bytes);
    close(fd);
    return 0;
}
