// Temporary entry point while the runtime is being laid down.
int main() { return 0; }
