	x = a + b
	y =  x
	x = 5
	z = a + b
