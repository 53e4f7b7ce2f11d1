// Lets a library build before it has sources of its own.
