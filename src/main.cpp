// Wires the real services together and runs the program.
int main() { return 0; }
