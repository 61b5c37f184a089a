/*
 * Makes one process per user and display the running copy, listening on a local socket in a
 * private runtime folder, and lets later starts hand it their request. A later start takes the
 * lock and calls HandOver, ending with the answer; with no answer it calls Listen, then Accept
 * once it is ready, and requests that arrived meanwhile are held in waiting until then. Each
 * request is a four-byte big-endian length followed by a payload of the magic and a string list;
 * the answer is one unframed 32-bit code. With an empty socketPath, Lock does nothing, HandOver
 * gives no answer and Listen fails.
 */
#include "platform/ui/RunningCopy.h"

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr quint32 RequestMagic = 0x504c5731; // "PLW1"
// A request is a few paths; anything larger is not one of ours.
constexpr quint32 MaxRequestBytes = 1 << 20;
// Used for connecting and for sending the request in HandOver; the wait for the answer has no
// limit.
constexpr int ConnectTimeoutMs = 3000;

// A folder only this user can enter: owned by the user, no rights for
// anyone else, not a link.
bool IsPrivateFolder(const QString& path)
{
    struct stat st
    {
    };
    // lstat, not stat, so a symbolic link is judged as itself, never as the folder it points to; a
    // missing path gives false.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    // The mask 077 covers every group and other permission bit: mode 0700 passes, 0755 does not.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString RuntimeFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Qt makes a private one in the temporary folder where the session gave none.
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty result leaves socketPath empty, so this start runs on its own.
    return IsPrivateFolder(base) ? base : QString();
}

// The display the windows go to, as a file name: ":0" and ":0.0" are one.
QString DisplayName()
{
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("wayland"))
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    else if (platform == QLatin1String("xcb"))
        display = qEnvironmentVariable("DISPLAY").remove(QRegularExpression(QStringLiteral("\\.[0-9]+$")));
    if (display.isEmpty()) display = platform.isEmpty() ? QStringLiteral("none") : platform;
    // Example: DISPLAY=":0.0" loses ".0" above and its colon here, giving "_0"; "wayland-0" stays
    // as it is. Without a display variable the platform name is used, or "none" when there is no
    // platform name.
    return display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
}

QByteArray Framed(const QByteArray& payload)
{
    QByteArray framed;
    QDataStream out(&framed, QIODevice::WriteOnly);
    // QDataStream writes the length as four big-endian bytes; OnReadable peeks exactly these
    // before it reads the payload.
    out << quint32(payload.size());
    framed.append(payload);
    return framed;
}

} // namespace

bool PeerIsThisUser(const QLocalSocket& socket)
{
    const qintptr fd = socket.socketDescriptor();
    // A socket that is not connected has no descriptor and counts as another user's.
    if (fd < 0) return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the credentials of the process at the other end; a short answer is treated
    // as a failure.
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == ::geteuid();
}

CRunningCopy::CRunningCopy(const QString& program)
{
    const QString runtime = RuntimeFolder();
    if (runtime.isEmpty()) return;
    folder = runtime + QLatin1Char('/') + program;
    // EEXIST is accepted because the check below refuses an existing folder that is a link or is
    // not private to this user.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) return;
    if (!IsPrivateFolder(folder)) return;
    socketPath = folder + QStringLiteral("/running-") + DisplayName();
}

CRunningCopy::~CRunningCopy()
{
    // Closing removes the socket: the next start finds no running copy.
    Stop();
    Unlock();
}

void CRunningCopy::Lock()
{
    // Nothing happens without a socket path, and a second Lock on the same object does not reopen
    // the file.
    if (socketPath.isEmpty() || lockFd >= 0) return;
    const QByteArray path = QFile::encodeName(socketPath + QStringLiteral(".lock"));
    // O_NOFOLLOW refuses to open through a symbolic link; when the file cannot be opened, the
    // start goes on unlocked.
    lockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) return;
    // flock blocks until the other start releases the lock; only an interrupting signal makes it
    // try again.
    while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void CRunningCopy::Unlock()
{
    if (lockFd < 0) return;
    ::close(lockFd); // and with it the lock
    lockFd = -1;
}

std::optional<int> CRunningCopy::HandOver(const QStringList& request)
{
    if (socketPath.isEmpty()) return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(ConnectTimeoutMs)) return std::nullopt;
    // Only a copy of this user's gets the user's files.
    if (!PeerIsThisUser(socket)) return std::nullopt;
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out << RequestMagic << request;
    }
    socket.write(Framed(payload));
    if (!socket.waitForBytesWritten(ConnectTimeoutMs)) return std::nullopt;
    // The running copy answers once it has taken the request, which may be
    // after its own start-up: there is no time limit while it runs.
    while (socket.bytesAvailable() < qint64(sizeof(qint32))) {
        // A running copy that ends, or that turns this start away with Stop, drops the connection,
        // and this start then runs on its own.
        if (socket.state() != QLocalSocket::ConnectedState) return std::nullopt;
        socket.waitForReadyRead(1000);
    }
    QDataStream in(&socket);
    qint32 code = 0;
    in >> code;
    return code;
}

bool CRunningCopy::Listen(Handler onRequest)
{
    if (socketPath.isEmpty()) return false;
    handler = std::move(onRequest);
    server = std::make_unique<QLocalServer>();
    // UserAccessOption limits the socket file to this user, on top of the private folder and the
    // peer check.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server.get(), &QLocalServer::newConnection, this, &CRunningCopy::OnConnection);
    if (server->listen(socketPath)) return true;
    // Nobody answered on it (HandOver came first), so a copy that was
    // killed left it behind.
    QLocalServer::removeServer(socketPath);
    if (server->listen(socketPath)) return true;
    // Without a server, Listening gives false.
    server.reset();
    return false;
}

bool CRunningCopy::Listening() const
{
    return server && server->isListening();
}

void CRunningCopy::Stop()
{
    // Nothing is dispatched again until Listen and Accept have both been called anew.
    accepting = false;
    handler = {};
    // Aborting makes each waiting start's HandOver see a dropped connection and give up.
    for (const Waiting& w : waiting)
        if (w.socket) w.socket->abort();
    waiting.clear();
    if (server) server->close();
    server.reset();
}

void CRunningCopy::Accept()
{
    accepting = true;
    // Swapping first lets Dispatch push a request back onto waiting, when no handler is set,
    // without changing the vector being walked.
    std::vector<Waiting> now;
    now.swap(waiting);
    for (const Waiting& w : now)
        if (w.socket) Dispatch(w.socket.data(), w.request);
}

void CRunningCopy::OnConnection()
{
    // Takes every pending connection in one signal.
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived before readyRead was connected, so it is read now as well.
        OnReadable(socket);
    }
}

void CRunningCopy::OnReadable(QLocalSocket* socket)
{
    // Once a request is taken, later bytes on the same socket are ignored.
    if (socket->property("taken").toBool()) return;
    if (socket->bytesAvailable() < qint64(sizeof(quint32))) return;
    // peek leaves the header in the buffer, so a partial payload waits for the next readyRead with
    // nothing consumed.
    QByteArray head = socket->peek(sizeof(quint32));
    quint32 size = 0;
    QDataStream(&head, QIODevice::ReadOnly) >> size;
    if (size > MaxRequestBytes) {
        socket->abort();
        return;
    }
    // A header of 40 needs 44 bytes buffered before anything is read.
    if (socket->bytesAvailable() < qint64(sizeof(quint32) + size)) return;
    socket->read(sizeof(quint32));
    const QByteArray payload = socket->read(size);
    QDataStream in(payload);
    quint32 magic = 0;
    QStringList request;
    in >> magic >> request;
    // A short or malformed payload, or a wrong magic, closes the connection without an answer.
    if (in.status() != QDataStream::Ok || magic != RequestMagic) {
        socket->abort();
        return;
    }
    socket->setProperty("taken", true);
    Dispatch(socket, request);
}

void CRunningCopy::Dispatch(QLocalSocket* socket, const QStringList& request)
{
    if (!accepting || !handler) {
        // Held until Accept; the socket stays open, so the later start keeps waiting.
        waiting.push_back({socket, request});
        return;
    }
    // The reply may come after the socket was deleted on disconnect; the guard then makes it do
    // nothing.
    QPointer<QLocalSocket> guard(socket);
    handler(request, [guard](int code) {
        if (!guard) return;
        QByteArray answer;
        QDataStream(&answer, QIODevice::WriteOnly) << qint32(code);
        guard->write(answer);
        guard->flush();
        // Disconnecting after the code ends the later start's wait for its answer.
        guard->disconnectFromServer();
    });
}
