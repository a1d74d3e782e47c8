first_result_of_the_computation = alpha_value + beta_value_xyz
second_result_of_the_computation =  first_result_of_the_computation
short =  first_result_of_the_computation
