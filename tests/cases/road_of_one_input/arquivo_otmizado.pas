x=a+b
y= x
goto L1
e=a*f
L1: g=b+c
h=a*f
