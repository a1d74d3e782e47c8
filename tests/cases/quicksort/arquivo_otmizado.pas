i = m - 1
j = n
t1 = 4 * n
v = a[t1]
L5: i = i + 1
t2 = 4 * i
t3 = a[t2]
if t3 < v goto L5
L9: j = j - 1
t4 = 4 * j
t5 = a[t4]
if t5 > v goto L9
if i >= j goto L23
t6 = 4 * i
x = a[t6]
t7 =  t6
t8 = 4 * j
t9 = a[t8]
a[t7] = t9
t10 =  t8
a[t10] = x
goto L5
L23: t11 = 4 * i
x = a[t11]
t12 =  t11
t13 = 4 * n
t14 = a[t13]
a[t12] = t14
t15 =  t13
a[t13] = x
