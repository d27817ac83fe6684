/* The floor of a short run: a static C program that does nothing, which cli_bench.sh times
   beside charpic-cli. */
int main(void) { return 0; }
