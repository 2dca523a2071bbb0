int main() { return 0; }  // Placeholder until the analysis command lands.
