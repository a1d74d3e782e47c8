i=0
s=0
L1: t1=i*4
t2=a+t1
s=s+t2
t3= t1
t4=b+t3
i=i+1
if i < 10 goto L1
t5=i*4
writeln(s, t5)
