i=0
goto L1
L10: x=a+b
y= x
L1: z=a+b
w= z
