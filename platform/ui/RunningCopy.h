#pragma once
// One running copy of a program per user and display. A later start asks
// the running copy to do its work (open its files, say) and ends; with no
// running copy it becomes the running copy itself.
//
//   CRunningCopy copy(QStringLiteral("parlowen"));
//   copy.Lock();
//   if (const auto answer = copy.HandOver({"open", "/home/a/x.trf"})) return *answer;
//   copy.Listen([](const QStringList& request, CRunningCopy::Reply reply) { ...; reply(0); });
//   copy.Unlock();
//
// The copies meet on a local socket in a folder of the user's runtime
// folder ($XDG_RUNTIME_DIR) that only the user can enter; the name holds the
// display, so a user's copies on two displays stay apart. Each side checks
// that the other runs as the same user. A socket left by a copy that was
// killed is taken over. The lock keeps two copies started at once from both
// becoming the running copy.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;

class CRunningCopy : public QObject
{
    Q_OBJECT
public:
    // program: the folder's name in the runtime folder.
    explicit CRunningCopy(const QString& program);
    ~CRunningCopy() override;
    CRunningCopy(const CRunningCopy&) = delete;
    CRunningCopy& operator=(const CRunningCopy&) = delete;

    // The socket's path; empty when the runtime folder is not the user's
    // alone (then every start runs on its own, as without this class).
    QString SocketPath() const { return socketPath; }

    // Held from before HandOver until Listen has made this copy the running
    // one (or until it gives up): two starts at once find one running copy.
    void Lock();
    void Unlock();

    // The running copy's answer to the request (the code the later start
    // ends with); none when there is no running copy, or it ended before it
    // answered.
    std::optional<int> HandOver(const QStringList& request);

    // Answers a request; may be called later, once the work is done.
    using Reply = std::function<void(int code)>;
    using Handler = std::function<void(const QStringList& request, Reply reply)>;
    // This copy becomes the running copy: later starts' requests go to the
    // handler, once Accept has been called (they wait until then). False
    // when the socket cannot be made.
    bool Listen(Handler handler);
    // From now on requests reach the handler, the waiting ones first.
    void Accept();
    bool Listening() const;
    // No longer the running copy: the socket goes, the waiting starts are
    // turned away (and start on their own).
    void Stop();

private:
    void OnConnection();
    void OnReadable(QLocalSocket* socket);
    void Dispatch(QLocalSocket* socket, const QStringList& request);

    QString folder;
    QString socketPath;
    int lockFd = -1;
    std::unique_ptr<QLocalServer> server;
    Handler handler;
    bool accepting = false;
    struct Waiting
    {
        QPointer<QLocalSocket> socket; // gone when the later start ended meanwhile
        QStringList request;
    };
    std::vector<Waiting> waiting;
};

// The user a local socket's other end runs as is this process's user.
bool PeerIsThisUser(const QLocalSocket& socket);
