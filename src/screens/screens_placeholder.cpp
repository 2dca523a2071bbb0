// Placeholder translation unit until the first real source file of this library lands.
