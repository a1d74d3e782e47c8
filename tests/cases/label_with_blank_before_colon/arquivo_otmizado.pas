x=y+b
L1 : y=5
z=y+b
