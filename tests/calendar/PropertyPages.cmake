# Property-page and persistence sources; filled in as they are built.
