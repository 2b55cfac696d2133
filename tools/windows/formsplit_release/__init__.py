"""What the release's scripts and checks share: the parts of the toolchain a
link put into the program, the tables of an MSI, the registry files and
shortcuts of a Wine prefix, each read as the structure it is."""
