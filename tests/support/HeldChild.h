#pragma once
// A real child process for tests of what a kill leaves behind: it runs work
// and is held, alive, where work calls its hold; Kill ends it with SIGKILL,
// as a user or the system would, and so does the end of the object.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

class HeldChild
{
public:
    explicit HeldChild(const std::function<void(const std::function<void()>& hold)>& work)
    {
        int ends[2];
        if (::pipe(ends) != 0) return;
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            const int told = ends[1];
            work([told] {
                (void)!::write(told, "h", 1);
                for (;;)
                    ::pause();
            });
            _exit(0);
        }
        ::close(ends[1]);
        m_told = ends[0];
    }
    ~HeldChild()
    {
        Kill();
        if (m_told >= 0) ::close(m_told);
    }
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;

    // True once the child is held; false when it ended without being held.
    bool WaitUntilHeld(int timeoutMs = 30000)
    {
        if (m_pid <= 0 || m_told < 0) return false;
        pollfd p{m_told, POLLIN, 0};
        char c = 0;
        return ::poll(&p, 1, timeoutMs) == 1 && ::read(m_told, &c, 1) == 1;
    }
    void Kill()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_told = -1;
};
