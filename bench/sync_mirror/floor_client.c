// The protocol's floor for a first mirror: a client on raw sockets that sends only the commands
// the work needs and does nothing else, on N connections at once, to show how fast a client
// can be against a given server.
//
//   floor_client upload|download PORT LOCAL_DIR HOST_FOLDER N
//
// Upload: MKD per folder; per file EPSV, STOR under a temporary name, SIZE, RNFR, RNTO (the
// work Veltrane and lftp with xfer:use-temp-file do). Download: one listing per folder (MLSD
// where the server has it, else LIST), per file EPSV and RETR into a temporary local name that
// is renamed into place once its size is the listed one. Folders are shared out to the
// connections as they are found: a folder's subfolders are queued once it exists (upload) or
// has been listed (download). Anonymous logon on 127.0.0.1. Any failure ends the program with
// status 1. Build: cc -O2 -pthread -o floor_client floor_client.c
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kPath = 4096, kReply = 8192 };

static int g_port, g_upload;
static const char *g_local, *g_host;

static void fail(const char* what, const char* detail) {
    fprintf(stderr, "floor_client: %s: %s\n", what, detail);
    exit(1);
}

// The folders still to do, relative to both roots ("" is the root), and how many are queued
// or being done: the work ends when none is.
static struct {
    pthread_mutex_t lock;
    pthread_cond_t changed;
    char** items;
    size_t count, room, open;
} g_queue = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, NULL, 0, 0, 0};

static void enqueue(const char* relative) {
    pthread_mutex_lock(&g_queue.lock);
    if (g_queue.count == g_queue.room) {
        g_queue.room = g_queue.room ? 2 * g_queue.room : 64;
        g_queue.items = realloc(g_queue.items, g_queue.room * sizeof *g_queue.items);
    }
    g_queue.items[g_queue.count++] = strdup(relative);
    ++g_queue.open;
    pthread_cond_signal(&g_queue.changed);
    pthread_mutex_unlock(&g_queue.lock);
}

// The next folder, or NULL once every folder is done.
static char* dequeue(void) {
    pthread_mutex_lock(&g_queue.lock);
    while (g_queue.count == 0 && g_queue.open > 0)
        pthread_cond_wait(&g_queue.changed, &g_queue.lock);
    char* relative = g_queue.count ? g_queue.items[--g_queue.count] : NULL;
    pthread_mutex_unlock(&g_queue.lock);
    return relative;
}

static void done(char* relative) {
    free(relative);
    pthread_mutex_lock(&g_queue.lock);
    if (--g_queue.open == 0)
        pthread_cond_broadcast(&g_queue.changed);
    pthread_mutex_unlock(&g_queue.lock);
}

// FORMAT ("%s/%s" and the like) of two strings into a path.
static void join(char* path, const char* format, const char* a, const char* b) {
    if (snprintf(path, kPath, format, a, b) >= kPath)
        fail("path too long", a);
}

static int connect_to(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0), one = 1;
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, (struct sockaddr*)&address, sizeof address) != 0)
        fail("connect", strerror(errno));
    return fd;
}

struct session {
    int control, mlsd;
    char buffer[65536];
    size_t held;
    char reply[kReply];
};

static void read_line(struct session* s, char* line) {
    char* end;
    while (!(end = memchr(s->buffer, '\n', s->held))) {
        ssize_t got = recv(s->control, s->buffer + s->held, sizeof s->buffer - s->held, 0);
        if (got <= 0)
            fail("control connection", "closed");
        s->held += (size_t)got;
    }
    size_t length = (size_t)(end - s->buffer) + 1;
    size_t kept = length < kReply ? length : kReply - 1;
    memcpy(line, s->buffer, kept);
    line[kept] = 0;
    memmove(s->buffer, s->buffer + length, s->held - length);
    s->held -= length;
}

// The final line's code; s->reply holds the first line (a FEAT reply: every line).
static int reply(struct session* s) {
    char line[kReply];
    read_line(s, s->reply);
    if (s->reply[3] != '-')
        return atoi(s->reply);
    do {
        read_line(s, line);
        if (strlen(s->reply) + strlen(line) < kReply)
            strcat(s->reply, line);
    } while (strncmp(line, s->reply, 3) != 0 || line[3] != ' ');
    return atoi(s->reply);
}

static int command(struct session* s, const char* format, ...) {
    char text[kPath + 16];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(text, sizeof text - 2, format, arguments);
    if (length < 0 || (size_t)length >= sizeof text - 2)
        fail("command too long", format);
    va_end(arguments);
    memcpy(text + length, "\r\n", 2);
    if (send(s->control, text, (size_t)length + 2, MSG_NOSIGNAL) != length + 2)
        fail("send", strerror(errno));
    return reply(s);
}

static void expect(struct session* s, int code, int expected) {
    if (code != expected)
        fail("unexpected reply", s->reply);
}

// A data connection for `verb path`, its 150 read.
static int open_data(struct session* s, const char* verb, const char* path) {
    expect(s, command(s, "EPSV"), 229);
    const char* port = strstr(s->reply, "|||");
    if (!port)
        fail("EPSV", s->reply);
    int data = connect_to(atoi(port + 3));
    int code = command(s, "%s %s", verb, path);
    if (code != 150 && code != 125)
        fail(verb, s->reply);
    return data;
}

static void log_on(struct session* s) {
    s->control = connect_to(g_port);
    s->held = 0;
    expect(s, reply(s), 220);
    if (command(s, "USER anonymous") == 331)
        expect(s, command(s, "PASS floor@"), 230);
    expect(s, command(s, "FEAT"), 211);
    s->mlsd = strstr(s->reply, "MLST") != NULL;
    expect(s, command(s, "TYPE I"), 200);
}

static void upload_file(struct session* s, const char* local, const char* folder,
                        const char* name) {
    int file = open(local, O_RDONLY);
    struct stat status;
    if (file < 0 || fstat(file, &status) != 0)
        fail(local, strerror(errno));
    char* content = malloc((size_t)status.st_size + 1);
    ssize_t size = read(file, content, (size_t)status.st_size);
    close(file);
    if (size != status.st_size)
        fail(local, "short read");
    char temporary[kPath], target[kPath];
    join(temporary, "%s/.floor-%s", folder, name);
    join(target, "%s/%s", folder, name);
    int data = open_data(s, "STOR", temporary);
    for (ssize_t sent = 0, now; sent < size; sent += now)
        if ((now = send(data, content + sent, (size_t)(size - sent), MSG_NOSIGNAL)) <= 0)
            fail("STOR", strerror(errno));
    close(data);
    free(content);
    expect(s, reply(s), 226);
    expect(s, command(s, "SIZE %s", temporary), 213);
    if (atoll(s->reply + 4) != size)
        fail("short upload", temporary);
    expect(s, command(s, "RNFR %s", temporary), 350);
    expect(s, command(s, "RNTO %s", target), 250);
}

// What the other tools leave out of the local folder: Veltrane's cache and run lock.
static int own_file(const char* name) {
    const char* dot = strrchr(name, '.');
    return dot && (!strcmp(dot, ".cache") || !strcmp(dot, ".lock"));
}

static void upload_folder(struct session* s, const char* relative) {
    char local[kPath], host[kPath], path[kPath], sub[kPath];
    join(local, "%s%s", g_local, relative);
    join(host, "%s%s", g_host, relative);
    if (*relative)
        expect(s, command(s, "MKD %s", host), 257);
    DIR* folder = opendir(local);
    if (!folder)
        fail(local, strerror(errno));
    for (struct dirent* entry; (entry = readdir(folder));) {
        if (entry->d_name[0] == '.' && (!entry->d_name[1] || !strcmp(entry->d_name, "..")))
            continue;
        join(path, "%s/%s", local, entry->d_name);
        if (entry->d_type == DT_DIR) {
            join(sub, "%s/%s", relative, entry->d_name);
            enqueue(sub);
        } else if (entry->d_type == DT_REG && !own_file(entry->d_name)) {
            upload_file(s, path, host, entry->d_name);
        }
    }
    closedir(folder);
}

static void download_file(struct session* s, const char* host, const char* local, long long size) {
    char part[kPath], block[1 << 18];
    join(part, "%s%s", local, ".part");
    int file = open(part, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        fail(part, strerror(errno));
    int data = open_data(s, "RETR", host);
    long long received = 0;
    for (ssize_t got; (got = recv(data, block, sizeof block, 0)) > 0; received += got)
        if (write(file, block, (size_t)got) != got)
            fail(part, strerror(errno));
    close(data);
    close(file);
    expect(s, reply(s), 226);
    if (received != size)
        fail("short download", host);
    if (rename(part, local) != 0)
        fail(local, strerror(errno));
}

// One listing line: its name, and whether it is a folder or a file (with its size); 0 for
// neither.
static int parse_entry(int mlsd, char* line, char** name, long long* size) {
    line[strcspn(line, "\r\n")] = 0;
    if (mlsd) {
        char* space = strchr(line, ' ');
        if (!space)
            return 0;
        *space = 0;
        *name = space + 1;
        const char *facts = line, *found = strcasestr(facts, "size=");
        *size = found ? atoll(found + 5) : -1;
        return strcasestr(facts, "type=dir;") ? 'd' : strcasestr(facts, "type=file;") ? '-' : 0;
    }
    char* fields[9];
    int count = 0;
    for (char* rest = line; count < 9 && rest && *rest; ++count) {
        fields[count] = rest + strspn(rest, " ");
        rest = count < 8 ? strchr(fields[count], ' ') : NULL;
        if (rest)
            *rest++ = 0;
    }
    if (count < 9 || (line[0] != 'd' && line[0] != '-'))
        return 0;
    *name = fields[8];
    *size = atoll(fields[4]);
    return line[0];
}

static char* listing(struct session* s, const char* host) {
    int data = open_data(s, s->mlsd ? "MLSD" : "LIST -a", *host ? host : "/");
    size_t length = 0, room = 1 << 16;
    char* text = malloc(room);
    for (ssize_t got; (got = recv(data, text + length, room - length - 1, 0)) > 0;)
        if ((length += (size_t)got) + 1 == room)
            text = realloc(text, room *= 2);
    text[length] = 0;
    close(data);
    expect(s, reply(s), 226);
    return text;
}

static void download_folder(struct session* s, const char* relative) {
    char local[kPath], host[kPath], file_host[kPath], file_local[kPath], sub[kPath];
    join(local, "%s%s", g_local, relative);
    join(host, "%s%s", g_host, relative);
    if (*relative && mkdir(local, 0755) != 0)
        fail(local, strerror(errno));
    char *text = listing(s, host), *save = NULL, *name;
    long long size;
    for (char* line = strtok_r(text, "\n", &save); line; line = strtok_r(NULL, "\n", &save)) {
        int kind = parse_entry(s->mlsd, line, &name, &size);
        if (kind == 'd' && strcmp(name, ".") && strcmp(name, "..")) {
            join(sub, "%s/%s", relative, name);
            enqueue(sub);
        } else if (kind == '-') {
            join(file_host, "%s/%s", host, name);
            join(file_local, "%s/%s", local, name);
            download_file(s, file_host, file_local, size);
        }
    }
    free(text);
}

static void* work(void* unused) {
    (void)unused;
    struct session* s = malloc(sizeof *s);
    log_on(s);
    for (char* relative; (relative = dequeue()); done(relative))
        (g_upload ? upload_folder : download_folder)(s, relative);
    command(s, "QUIT");
    close(s->control);
    free(s);
    return NULL;
}

int main(int argc, char** argv) {
    if (argc != 6 || (strcmp(argv[1], "upload") && strcmp(argv[1], "download")))
        fail("usage", "floor_client upload|download PORT LOCAL_DIR HOST_FOLDER N");
    g_upload = !strcmp(argv[1], "upload");
    g_port = atoi(argv[2]);
    g_local = argv[3];
    g_host = strcmp(argv[4], "/") ? argv[4] : "";
    int connections = atoi(argv[5]);
    pthread_t threads[64];
    if (connections < 1 || connections > 64)
        fail("N", "1 to 64");
    enqueue("");
    for (int i = 0; i < connections; ++i)
        pthread_create(&threads[i], NULL, work, NULL);
    for (int i = 0; i < connections; ++i)
        pthread_join(threads[i], NULL);
    return 0;
}
