// Records every host name the program asks the C library to resolve, then
// resolves it as usual: loaded with LD_PRELOAD by tests/e2e/privacy.sh, it
// appends "<function> <name>" to the file NIGHTDIAL_PRIVACY_LOOKUPS names.
// A lookup that fails (no network, no DNS answer) leaves no connection for
// strace to see, so the names are recorded where they are asked for.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void record(const char* function, const char* name) {
  const char* path = getenv("NIGHTDIAL_PRIVACY_LOOKUPS");
  if (!path || !*path) return;
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write per line, so that lines of threads that look up at once
  // do not interleave.
  char line[1024];
  size_t used = 0;
  const char* parts[] = {function, " ", name ? name : "(null)", "\n"};
  for (size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i) {
    size_t n = strlen(parts[i]);
    if (n > sizeof line - 1 - used) n = sizeof line - 1 - used;
    memcpy(line + used, parts[i], n);
    used += n;
  }
  if (used == 0 || line[used - 1] != '\n') line[used++] = '\n';
  ssize_t ignored = write(fd, line, used);
  (void)ignored;
  close(fd);
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
  static int (*real)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  if (!real) real = (int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**))dlsym(RTLD_NEXT, "getaddrinfo");
  record("getaddrinfo", node);
  return real(node, service, hints, res);
}

struct hostent* gethostbyname(const char* name) {
  static struct hostent* (*real)(const char*);
  if (!real) real = (struct hostent * (*)(const char*)) dlsym(RTLD_NEXT, "gethostbyname");
  record("gethostbyname", name);
  return real(name);
}

int gethostbyname_r(const char* name, struct hostent* ret, char* buf, size_t buflen, struct hostent** result,
                    int* h_errnop) {
  static int (*real)(const char*, struct hostent*, char*, size_t, struct hostent**, int*);
  if (!real) real = (int (*)(const char*, struct hostent*, char*, size_t, struct hostent**, int*))dlsym(RTLD_NEXT, "gethostbyname_r");
  record("gethostbyname_r", name);
  return real(name, ret, buf, buflen, result, h_errnop);
}
