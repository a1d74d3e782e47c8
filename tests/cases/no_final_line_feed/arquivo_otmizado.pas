x=a+b
y= x
z= x
