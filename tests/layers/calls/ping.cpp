// ping and pong call each other from two files: a call cycle for the checker.
int pong(int n);
int ping(int n) { return n > 0 ? pong(n - 1) : 0; }
