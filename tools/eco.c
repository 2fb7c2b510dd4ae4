/* A loopback HTTP server that answers every request with the same bytes: the floor of a call
 * through the bridge (a kept-open connection, the request read by its Content-Length, one
 * answer written). The whole answer, head and body as the bridge sent them, comes on standard
 * input; the port goes to standard output.
 * One thread a connection, as many callers at once as come. Built by tools/medir.py:
 *     cc -O2 -pthread tools/eco.c -o eco */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

static char *resposta;
static size_t tamanho_resposta;

static int enviar(int c, const char *p, size_t n) {
  while (n > 0) {
    ssize_t k = send(c, p, n, MSG_NOSIGNAL);
    if (k <= 0) return -1;
    p += k;
    n -= (size_t)k;
  }
  return 0;
}

static void *atender(void *arg) {
  int c = (int)(long)arg;
  int um = 1;
  setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
  size_t cap = 1 << 16, usado = 0;
  char *buf = malloc(cap + 1);
  for (;;) {
    char *fim;
    buf[usado] = 0;
    while (!(fim = strstr(buf, "\r\n\r\n"))) {
      if (usado == cap) goto sair;
      ssize_t k = recv(c, buf + usado, cap - usado, 0);
      if (k <= 0) goto sair;
      usado += (size_t)k;
      buf[usado] = 0;
    }
    size_t cabecalho = (size_t)(fim - buf) + 4, corpo = 0;
    for (char *l = buf; l < fim; l = strstr(l, "\r\n") + 2)
      if (strncasecmp(l, "content-length:", 15) == 0) corpo = strtoul(l + 15, NULL, 10);
    if (cabecalho + corpo > cap) goto sair;
    while (usado < cabecalho + corpo) {
      ssize_t k = recv(c, buf + usado, cap - usado, 0);
      if (k <= 0) goto sair;
      usado += (size_t)k;
    }
    memmove(buf, buf + cabecalho + corpo, usado - cabecalho - corpo);
    usado -= cabecalho + corpo;
    if (enviar(c, resposta, tamanho_resposta) != 0) goto sair;
  }
sair:
  free(buf);
  close(c);
  return NULL;
}

int main(void) {
  size_t cap = 1 << 16, n = 0;
  char *corpo = malloc(cap);
  for (size_t k; (k = fread(corpo + n, 1, cap - n, stdin)) > 0;) {
    n += k;
    if (n == cap) corpo = realloc(corpo, cap *= 2);
  }
  resposta = corpo;
  tamanho_resposta = n;

  int s = socket(AF_INET, SOCK_STREAM, 0), um = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
  struct sockaddr_in a = {0};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t la = sizeof a;
  if (bind(s, (struct sockaddr *)&a, sizeof a) != 0 || listen(s, 128) != 0) return 1;
  getsockname(s, (struct sockaddr *)&a, &la);
  printf("%d\n", ntohs(a.sin_port));
  fflush(stdout);
  for (;;) {
    int c = accept(s, NULL, NULL);
    if (c < 0) continue;
    pthread_t t;
    if (pthread_create(&t, NULL, atender, (void *)(long)c) != 0) {
      close(c);
      continue;
    }
    pthread_detach(t);
  }
}
