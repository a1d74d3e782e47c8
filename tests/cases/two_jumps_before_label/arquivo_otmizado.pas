x=a+b
if c goto L1
y=a+b
goto L1
z=a+b
L1: w=a+b
v= w
