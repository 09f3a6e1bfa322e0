// The parent project's own library named runtime.
int parent_runtime() { return 0; }
