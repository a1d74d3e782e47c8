x=a+b
  L2: y=a+b
i=i+1
if i < 10 goto L2
z=a+b
w= z
