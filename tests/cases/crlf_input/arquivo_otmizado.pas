x=a+b
y= x
goto L1
L1: z=a+b
w= z
